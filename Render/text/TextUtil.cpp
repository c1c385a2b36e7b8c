#include "text/TextUtil.h"

#include <hb-ft.h>
#include <hb-ot.h>

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

std::deque<std::string> TextUtil::getOtLayoutsFromFace(FT_Face face)
{
    std::deque<std::string> tags;
    if (face == nullptr) {
        return tags;
    }
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        const unsigned total = hb_ot_layout_table_get_script_tags(hbFace, table, 0, nullptr, nullptr);
        for (unsigned offset = 0; offset < total;) {
            hb_tag_t chunk[32];
            unsigned count = 32;
            hb_ot_layout_table_get_script_tags(hbFace, table, offset, &count, chunk);
            if (count == 0) {
                break;
            }
            for (unsigned i = 0; i < count; ++i) {
                char text[5] = {0};
                hb_tag_to_string(chunk[i], text);
                const std::string tag(text, 4);
                if (std::find(tags.begin(), tags.end(), tag) == tags.end()) {
                    tags.push_back(tag);
                }
            }
            offset += count;
        }
    }
    hb_face_destroy(hbFace);
    return tags;
}

} // namespace Core
} // namespace NQVideoEngine
