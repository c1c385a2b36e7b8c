// An editable asset's transform on its editor group's canvas; the type belongs to the asset's edit data.
#pragma once

#include "Model/AssetEditorTransform.h"
