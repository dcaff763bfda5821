// The tracker over HTTP: a loopback listener that answers GET requests from
// a TrackerBook, one connection at a time.
#pragma once

#include <cstdint>

class TrackerBook;

/// Listens on 127.0.0.1 at `port` (0: any free port); the socket, or -1.
/// `port` receives the port bound.
int tracker_listen(uint16_t& port);
/// Answers requests on the listening socket until `max_requests` have been
/// answered (0: no limit) or the socket is shut down; how many were answered.
/// A connection that sends nothing for 5 s is dropped unanswered.
int tracker_serve(int listener, TrackerBook& book, int max_requests);
