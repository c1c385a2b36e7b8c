// The part of an asset's edit data that the asset canvas layers and the clickable-area editor read and write;
// the asset's edit data implements it.
#pragma once

#include "Model/AssetEditValues.h"
