// The hub's shared pictures decoded ahead of the start-up that loads them.
#pragma once

/// Starts decoding the shared textures' files on worker threads, so that
/// creating the device textures at start-up only uploads them.
void scene_proxy_prefetch_pictures();
