// A composition around one footage still for the designer to give an effect. %1 is the still's path, %2 the
// composition's name, %3 the hint; all three are string literals.
(function (stillPath, compName, hint) {
    var still = app.project.importFile(new ImportOptions(new File(stillPath)));
    var comp = app.project.items.addComp(compName, still.width, still.height, 1, 5, 30);
    comp.bgColor = [0, 0, 0];
    var layer = comp.layers.add(still);
    layer.property("ADBE Marker").setValueAtTime(0, new MarkerValue(hint));
    comp.openInViewer();
    return "OK";
})(%1, %2, %3);
