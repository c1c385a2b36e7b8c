// A sticker module's starting composition. %1 is the sticker picture's path, %2 the composition's name, %3 the
// hint; all three are string literals.
(function (picturePath, compName, hint) {
    var comp = app.project.items.addComp(compName, 340, 340, 1, 5, 10);
    comp.bgColor = [0, 0, 0];
    var picture = app.project.importFile(new ImportOptions(new File(picturePath)));
    var layer = comp.layers.add(picture);
    layer.property("ADBE Marker").setValueAtTime(0, new MarkerValue(hint));
    comp.openInViewer();
    return "OK";
})(%1, %2, %3);
