// The in-memory host project, read from a JSON fixture (schema in README.md).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace HostStandIn {

struct Marker {
    double time = 0;
    double duration = 0;
    QString comment;
};

struct Layer {
    int id = 0;
    int index = 0;
    QString name;
    QString sourceName;
    QString objectType = "av"; // av, text, shape, camera, light
    QStringList flags; // video, audio, locked, shy, guide, adjustment, 3d, collapse, null
    double inPoint = 0;
    double offset = 0;
    double duration = 0;
    double stretch = 1;
    int parent = 0;
    int transferMode = 0;
    int trackMatte = 0;
    int label = 0;
    int sourceItem = 0;
    std::vector<Marker> markers;
};

struct Composition {
    double frameRate = 30;
    double duration = 0;
    double bgColor[3] = {0, 0, 0};
    double currentTime = 0;
    double workAreaStart = 0;
    double workAreaDuration = 0;
    std::vector<Layer> layers;
};

struct Item {
    int id = 0;
    QString name;
    QString type; // comp, footage, solid, folder
    int width = 0;
    int height = 0;
    int parentFolder = 0;
    QString file; // footage: absolute, or relative to the fixture's folder
    double color[3] = {0, 0, 0}; // solid
    Composition comp; // comp
};

struct Project {
    QString path;
    std::vector<Item> items;

    const Item* item(int id) const;
};

// False with a message naming the offending field on malformed input.
bool ReadProjectFixture(const QString& file, Project* project, QString* error);
bool ParseProjectFixture(const QByteArray& json, const QString& baseFolder, Project* project, QString* error);

} // namespace HostStandIn
