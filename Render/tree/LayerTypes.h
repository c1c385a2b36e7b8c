#pragma once

#include "gl/LayerTypes.h"
