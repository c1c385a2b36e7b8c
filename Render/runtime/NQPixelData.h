#pragma once

#include "gl/NQPixelData.h"
