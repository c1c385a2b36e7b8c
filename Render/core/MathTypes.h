#pragma once

// All math value types of the engine.
#include "core/AffineT.h"
#include "core/ColorT.h"
#include "core/EulerT.h"
#include "core/Mat4T.h"
#include "core/QuaternionT.h"
#include "core/Range.h"
#include "core/RectT.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "core/Vec4T.h"
