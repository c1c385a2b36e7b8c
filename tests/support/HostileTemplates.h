// Main files of hostile templates written by the tests and benchmarks that need them.
#pragma once

#include <string>

namespace nqtest {

// A Bodymovin red solid of 320 x 240 under one mask of the mode ("a" add, "s" subtract), opacity and expansion
// (pixels): a zig-zag of points teeth whose closing edge crosses every tooth.
inline std::string zigzagMaskedSolid(int points, const char* mode, int opacity, int expansion = 0)
{
    std::string v;
    std::string zero;
    for (int i = 0; i < points; ++i) {
        v += std::string(i > 0 ? "," : "") + "[" + std::to_string(10 + 300.0 * i / (points - 1)) + ","
            + (i % 2 == 0 ? "10" : "230") + "]";
        zero += std::string(i > 0 ? "," : "") + "[0,0]";
    }
    return std::string("{\"v\":\"5.5.0\",\"fr\":30,\"ip\":0,\"op\":30,\"w\":320,\"h\":240,\"ddd\":0,\"assets\":[],")
        + "\"layers\":[{\"ddd\":0,\"ind\":1,\"ty\":1,\"nm\":\"solid\",\"sc\":\"#ff0000\",\"sw\":320,\"sh\":240,"
        + "\"ks\":{\"o\":{\"a\":0,\"k\":100},\"r\":{\"a\":0,\"k\":0},\"p\":{\"a\":0,\"k\":[160,120,0]},"
        + "\"a\":{\"a\":0,\"k\":[160,120,0]},\"s\":{\"a\":0,\"k\":[100,100,100]}},\"ao\":0,\"hasMask\":true,"
        + "\"masksProperties\":[{\"inv\":false,\"mode\":\"" + mode + "\",\"pt\":{\"a\":0,\"k\":{\"i\":[" + zero
        + "],\"o\":[" + zero + "],\"v\":[" + v + "],\"c\":true}},\"o\":{\"a\":0,\"k\":" + std::to_string(opacity)
        + "},\"x\":{\"a\":0,\"k\":" + std::to_string(expansion) + "}}],\"ip\":0,\"op\":30,\"st\":0,\"bm\":0}]}";
}

// A JX2 template of 64 x 64 over grey whose shape layer, at the centre, holds items (its groups, joined by commas).
inline std::string strokedLayerTemplate(const std::string& items)
{
    return "{\"config_v\": 3, \"type\": 1, \"fps\": 25, \"size\": [64, 64], \"duration\": 50, \"main\": \"main\", \"comps\": "
           "[{\"name\": \"main\", \"id\": 1, \"fps\": 25, \"duration\": 50, \"size\": [64, 64], \"layers\": [{\"l\": 0, "
           "\"f\": 7, \"a\": 1, \"s\": \"grey\", \"r\": [0, 0, 2], \"ss\": {\"m\": \"ADBE AV Layer\", \"g\": 1, \"gs\": "
           "[{\"m\": \"ADBE Transform Group\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Anchor Point\", \"g\": 0, \"t\": 1, \"v\": "
           "[32, 32, 0]}, {\"m\": \"ADBE Position\", \"g\": 0, \"t\": 1, \"v\": [32, 32, 0]}]}]}}, {\"l\": 4, \"f\": 7, \"a\": "
           "2, \"r\": [0, 0, 2], \"ss\": {\"m\": \"ADBE Vector Layer\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Transform Group\", "
           "\"g\": 1, \"gs\": [{\"m\": \"ADBE Anchor Point\", \"g\": 0, \"t\": 1, \"v\": [0, 0, 0]}, {\"m\": \"ADBE Position\", "
           "\"g\": 0, \"t\": 1, \"v\": [32, 32, 0]}]}, {\"m\": \"ADBE Root Vectors Group\", \"g\": 2, \"gs\": ["
        + items + "]}]}}]}], \"assets\": [{\"key\": \"grey\", \"type\": 4, \"name\": \"#404040\", \"size\": [64, 64]}]}";
}

// A JX2 template of 64 x 64 over grey whose shape layer holds groups groups, each a 40 x 24 rectangle stroked 4 px
// white.
inline std::string strokedGroups(int groups)
{
    std::string items;
    for (int k = 0; k < groups; ++k) {
        items += std::string(k > 0 ? "," : "") + "{\"m\": \"ADBE Vector Group\", \"g\": 1, \"i\": " + std::to_string(k)
            + ", \"gs\": [{\"m\": \"ADBE Vectors Group\", \"g\": 2, \"gs\": [{\"m\": \"ADBE Vector Shape - Rect\", \"g\": 1, "
              "\"i\": 0, \"gs\": [{\"m\": \"ADBE Vector Rect Size\", \"g\": 0, \"t\": 4, \"v\": [40, 24]}]}, "
              "{\"m\": \"ADBE Vector Graphic - Stroke\", \"g\": 1, \"i\": 1, \"gs\": [{\"m\": \"ADBE Vector Stroke Color\", "
              "\"g\": 0, \"t\": 6, \"v\": [1, 1, 1, 1]}, {\"m\": \"ADBE Vector Stroke Width\", \"g\": 0, \"t\": 5, \"v\": 4}]}]}]}";
    }
    return strokedLayerTemplate(items);
}

// A JX2 template of 64 x 64 over grey whose shape layer holds groups groups, each of copies copies of one 40 x 24
// ellipse under one 4 px white stroke (a group's items copied over one another, as a mutated file holds them).
inline std::string strokedCopies(int groups, int copies)
{
    std::string ellipses;
    for (int k = 0; k < copies; ++k) {
        ellipses += "{\"m\": \"ADBE Vector Shape - Ellipse\", \"g\": 1, \"i\": " + std::to_string(k)
            + ", \"gs\": [{\"m\": \"ADBE Vector Ellipse Size\", \"g\": 0, \"t\": 4, \"v\": [40, 24]}]}, ";
    }
    std::string items;
    for (int k = 0; k < groups; ++k) {
        items += std::string(k > 0 ? "," : "") + "{\"m\": \"ADBE Vector Group\", \"g\": 1, \"i\": " + std::to_string(k)
            + ", \"gs\": [{\"m\": \"ADBE Vectors Group\", \"g\": 2, \"gs\": [" + ellipses
            + "{\"m\": \"ADBE Vector Graphic - Stroke\", \"g\": 1, \"i\": " + std::to_string(copies)
            + ", \"gs\": [{\"m\": \"ADBE Vector Stroke Color\", \"g\": 0, \"t\": 6, \"v\": [1, 1, 1, 1]}, "
              "{\"m\": \"ADBE Vector Stroke Width\", \"g\": 0, \"t\": 5, \"v\": 4}]}]}]}";
    }
    return strokedLayerTemplate(items);
}

// A JX2 template of width x height over grey with layers shape layers, each of groups groups, each a 40 x 24
// rectangle stroked 4 px white; the rectangles of a layer are spread over the whole picture, so that each brush draws
// a picture of the composition's size.
inline std::string strokedGroupLayers(int layers, int groups, int width, int height)
{
    const std::string size = "[" + std::to_string(width) + ", " + std::to_string(height) + "]";
    const auto transform = [&](double x, double y) {
        const std::string at = "[" + std::to_string(x) + ", " + std::to_string(y) + ", 0]";
        return "{\"m\": \"ADBE Transform Group\", \"g\": 1, \"gs\": [{\"m\": \"ADBE Anchor Point\", \"g\": 0, \"t\": 1, "
               "\"v\": " + at + "}, {\"m\": \"ADBE Position\", \"g\": 0, \"t\": 1, \"v\": " + at + "}]}";
    };
    std::string items;
    for (int k = 0; k < groups; ++k) {
        const std::string at = "[" + std::to_string(20 + (k * 37) % std::max(1, width - 40)) + ", "
            + std::to_string(12 + (k * 53) % std::max(1, height - 24)) + "]";
        items += std::string(k > 0 ? "," : "") + "{\"m\": \"ADBE Vector Group\", \"g\": 1, \"i\": " + std::to_string(k)
            + ", \"gs\": [{\"m\": \"ADBE Vectors Group\", \"g\": 2, \"gs\": [{\"m\": \"ADBE Vector Shape - Rect\", \"g\": 1, "
              "\"i\": 0, \"gs\": [{\"m\": \"ADBE Vector Rect Size\", \"g\": 0, \"t\": 4, \"v\": [40, 24]}, "
              "{\"m\": \"ADBE Vector Rect Position\", \"g\": 0, \"t\": 3, \"v\": " + at + "}]}, "
              "{\"m\": \"ADBE Vector Graphic - Stroke\", \"g\": 1, \"i\": 1, \"gs\": [{\"m\": \"ADBE Vector Stroke Color\", "
              "\"g\": 0, \"t\": 6, \"v\": [1, 1, 1, 1]}, {\"m\": \"ADBE Vector Stroke Width\", \"g\": 0, \"t\": 5, \"v\": 4}]}]}]}";
    }
    std::string layerList = "{\"l\": 0, \"f\": 7, \"a\": 1, \"s\": \"grey\", \"r\": [0, 0, 2], \"ss\": {\"m\": \"ADBE AV Layer\", "
                            "\"g\": 1, \"gs\": [" + transform(width / 2.0, height / 2.0) + "]}}";
    for (int l = 0; l < layers; ++l) {
        layerList += ", {\"l\": 4, \"f\": 7, \"a\": " + std::to_string(l + 2)
            + ", \"r\": [0, 0, 2], \"ss\": {\"m\": \"ADBE Vector Layer\", \"g\": 1, \"gs\": [" + transform(0, 0)
            + ", {\"m\": \"ADBE Root Vectors Group\", \"g\": 2, \"gs\": [" + items + "]}]}}";
    }
    return "{\"config_v\": 3, \"type\": 1, \"fps\": 25, \"size\": " + size + ", \"duration\": 50, \"main\": \"main\", "
           "\"comps\": [{\"name\": \"main\", \"id\": 1, \"fps\": 25, \"duration\": 50, \"size\": " + size
        + ", \"layers\": [" + layerList + "]}], \"assets\": [{\"key\": \"grey\", \"type\": 4, \"name\": \"#404040\", "
          "\"size\": " + size + "}]}";
}

// A JX2 (or JX1) main file whose main composition shows n1, n1 shows n2 and so on, depth compositions deep; the last
// shows a red solid.
inline std::string compositionChain(bool jx1, int depth)
{
    const auto layer = [jx1](int id, const std::string& key, bool nested) {
        return jx1 ? "{\"type\": " + std::string(nested ? "4097" : "1") + ", \"source\": \"" + key + "\", \"range\": [0, 0, 50]}"
                   : "{\"l\": 0, \"f\": 3, \"a\": " + std::to_string(id) + ", \"s\": \"" + key + "\", \"r\": [0, 0, 50]}";
    };
    const auto comp = [](const std::string& name, const std::string& layers) {
        return "{\"name\": \"" + name + "\", \"fps\": 25, \"duration\": 50, \"size\": [64, 48], \"layers\": [" + layers + "]}";
    };
    std::string comps = comp("main", layer(1, "k1", true));
    std::string assets = "{\"key\": \"red\", \"type\": 4, \"name\": \"#FFFF0000\", \"size\": [64, 48]}";
    for (int i = 1; i < depth; ++i) {
        const bool last = i == depth - 1;
        comps += "," + comp("n" + std::to_string(i), layer(2 * i, last ? "red" : "k" + std::to_string(i + 1), !last));
        assets += ",{\"key\": \"k" + std::to_string(i) + "\", \"type\": 3, \"name\": \"n" + std::to_string(i)
            + "\", \"size\": [64, 48]}";
    }
    return std::string("{\"config_v\": ") + (jx1 ? "2" : "3")
        + ", \"type\": 1, \"fps\": 25, \"size\": [64, 48], \"duration\": 50, \"main\": \"main\", \"comps\": [" + comps
        + "], \"assets\": [" + assets + "]}";
}

} // namespace nqtest
