// What other folders use of the application core.
#pragma once

#include "app/d3d_app.h"
#include "app/main_loop.h"
#include "app/options.h"
#include "app/vector_helpers.h"
