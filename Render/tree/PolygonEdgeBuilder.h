#pragma once

#include "gl/PolygonEdgeBuilder.h"
