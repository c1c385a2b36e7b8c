// The check records, one class per problem the template validation reports. Each fixes its kind, level and
// cause type, keeps what its message needs and builds the translated message in getWarnString().
#pragma once

#include <string>

#include <QString>

#include "Model/TemplateValidCheck.h"

namespace NQVideoEngine {
namespace Fennick {

#define NQ_CHECK_RECORD_BEGIN(Name)                                                                                    \
    class Name final : public TemplateCheckBaseModel {                                                                 \
    public:                                                                                                            \
        ~Name() override;                                                                                              \
        QString getWarnString() override;

// Records without values.
#define NQ_CHECK_RECORD_PLAIN(Name)                                                                                    \
    NQ_CHECK_RECORD_BEGIN(Name)                                                                                        \
    explicit Name(std::string causePath);                                                                              \
    }

// Records about one named composition, asset or layer.
#define NQ_CHECK_RECORD_NAMED(Name)                                                                                    \
    NQ_CHECK_RECORD_BEGIN(Name)                                                                                        \
    Name(QString name, std::string causePath);                                                                         \
    QString name;                                                                                                      \
    }

// Records about a layer of a composition (the index as shown: host index + 1).
#define NQ_CHECK_RECORD_LAYER(Name)                                                                                    \
    NQ_CHECK_RECORD_BEGIN(Name)                                                                                        \
    Name(QString compName, QString layerName, int layerIndex, std::string causePath);                                  \
    QString compName;                                                                                                  \
    QString layerName;                                                                                                 \
    int layerIndex;                                                                                                    \
    }

// Records about an effect or style of a layer.
#define NQ_CHECK_RECORD_LAYER_NAMED(Name)                                                                              \
    NQ_CHECK_RECORD_BEGIN(Name)                                                                                        \
    Name(QString compName, QString layerName, int layerIndex, QString name, std::string causePath);                    \
    QString compName;                                                                                                  \
    QString layerName;                                                                                                 \
    int layerIndex;                                                                                                    \
    QString name;                                                                                                      \
    }

// Records carrying a count.
#define NQ_CHECK_RECORD_COUNT(Name)                                                                                    \
    NQ_CHECK_RECORD_BEGIN(Name)                                                                                        \
    Name(int count, std::string causePath);                                                                            \
    int count;                                                                                                         \
    }

NQ_CHECK_RECORD_PLAIN(BackgroundMusicCheckModel);
NQ_CHECK_RECORD_PLAIN(CameraReplaceSourceCheckModel);

// A composition (empty layer name, index -1) or a layer's footage faster than 3 times the main frame rate.
NQ_CHECK_RECORD_BEGIN(AssetFpsCheckModel)
AssetFpsCheckModel(QString compName, QString layerName, int layerIndex, float fps, std::string causePath);
QString compName;
QString layerName;
int layerIndex;
float fps;
};

NQ_CHECK_RECORD_BEGIN(CompFpsIntCheckModel)
CompFpsIntCheckModel(QString compName, float fps, std::string causePath);
QString compName;
float fps;
};

NQ_CHECK_RECORD_LAYER(LayerTypeCheckModel);
NQ_CHECK_RECORD_LAYER(LightLayerCheckModel);
NQ_CHECK_RECORD_LAYER(LayerBlendCheckModel);
NQ_CHECK_RECORD_LAYER(LayerCollapseCheckModel);
NQ_CHECK_RECORD_LAYER_NAMED(LayerEffectCheckModel);
NQ_CHECK_RECORD_LAYER_NAMED(LayerStyleCheckModel);
NQ_CHECK_RECORD_LAYER(MotionTileSizeCheckModel);
NQ_CHECK_RECORD_NAMED(AssetFormatCheckModel);

NQ_CHECK_RECORD_BEGIN(AssetSizeCheckModel)
AssetSizeCheckModel(QString assetName, int width, int height, std::string causePath);
QString assetName;
int width;
int height;
}
;

NQ_CHECK_RECORD_NAMED(TextLineHeightCheckModel);

// kind 1 names the background image, any other kind the foreground image.
NQ_CHECK_RECORD_BEGIN(BGFGImageFileCheckModel)
BGFGImageFileCheckModel(int kind, QString assetName, std::string causePath);
int kind;
QString assetName;
}
;

NQ_CHECK_RECORD_NAMED(DynamicMainEffectCheckModel);
NQ_CHECK_RECORD_NAMED(DynamicHaveSourceCheckModel);
NQ_CHECK_RECORD_PLAIN(DynamicMainHaveSegmentCheckModel);
NQ_CHECK_RECORD_PLAIN(DynamicMainStructCheckModel);
NQ_CHECK_RECORD_NAMED(DynamicSourceSuperFrameCheckModel);
NQ_CHECK_RECORD_NAMED(DynamicSourceOneLayerCheckModel);
NQ_CHECK_RECORD_NAMED(DynamicSourceEffectCheckModel);
NQ_CHECK_RECORD_PLAIN(MontageMissJxLookUpCheckModel);
NQ_CHECK_RECORD_PLAIN(MontageJXVideoName1CheckModel);
NQ_CHECK_RECORD_PLAIN(MontageJXVideoName2CheckModel);
NQ_CHECK_RECORD_COUNT(MontageOnlyOneCompCheckModel);
NQ_CHECK_RECORD_COUNT(MontageOnlyOneLayerCheckModel);
NQ_CHECK_RECORD_COUNT(MontageManyTextWarningCheckModel);
NQ_CHECK_RECORD_COUNT(MontageManyTextErrorCheckModel);
NQ_CHECK_RECORD_PLAIN(MontageHaveTextCheckModel);
NQ_CHECK_RECORD_PLAIN(MontageBubbleBoxTextCheckModel);
NQ_CHECK_RECORD_NAMED(MontageManyTextTransformAnimationCheckModel);
NQ_CHECK_RECORD_NAMED(MontageManyTextAnimationCheckModel);

#undef NQ_CHECK_RECORD_BEGIN
#undef NQ_CHECK_RECORD_PLAIN
#undef NQ_CHECK_RECORD_NAMED
#undef NQ_CHECK_RECORD_LAYER
#undef NQ_CHECK_RECORD_LAYER_NAMED
#undef NQ_CHECK_RECORD_COUNT

} // namespace Fennick
} // namespace NQVideoEngine
