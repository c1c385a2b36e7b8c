#pragma once

#include "core/ColorFormat.h"
