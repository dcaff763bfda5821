#include "platform/render_local.h"
std::unique_ptr<RenderBackend> make_gl_render_backend() { return nullptr; }
