#pragma once

#include "core/AVTypes.h"
