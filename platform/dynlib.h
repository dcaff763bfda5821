// Shared libraries for the plug-ins. Content names plug-ins as ".dll"; such a
// name is looked up as ".so" first, then as given.
#pragma once

/// An opened shared library; null when none.
using DynLibHandle = void*;

/// Opens a library by content path (backslashes and any case allowed). A
/// ".dll" name tries the ".so" file first. A relative path is opened from the
/// current folder, never from the system search path. Null on failure (one
/// log line).
[[nodiscard]] DynLibHandle open_library(const char* path);

/// The address of an exported C function or variable; null when missing.
[[nodiscard]] void* library_symbol(DynLibHandle lib, const char* name);

/// Closes a library opened by `open_library`; null is harmless.
void close_library(DynLibHandle lib);
