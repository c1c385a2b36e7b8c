#pragma once

#include "core/Base64.h"
