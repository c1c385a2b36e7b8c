#pragma once

#include "gl/BlendModes.h"
