// A transition module's starting composition: the disappearing still on top of the appearing one. %1 and %2 are
// the stills' paths, %3 the composition's name, %4 and %5 the two layer names, %6 and %7 the two hints; all are
// string literals.
(function (firstPath, secondPath, compName, firstName, secondName, firstHint, secondHint) {
    var first = app.project.importFile(new ImportOptions(new File(firstPath)));
    var comp = app.project.items.addComp(compName, first.width, first.height, 1, 5, 30);
    comp.bgColor = [0, 0, 0];
    var firstLayer = comp.layers.add(first);
    firstLayer.name = firstName;
    firstLayer.property("ADBE Marker").setValueAtTime(0, new MarkerValue(firstHint));
    var second = app.project.importFile(new ImportOptions(new File(secondPath)));
    var secondLayer = comp.layers.add(second);
    secondLayer.name = secondName;
    secondLayer.property("ADBE Marker").setValueAtTime(0, new MarkerValue(secondHint));
    secondLayer.moveToEnd();
    comp.openInViewer();
    return "OK";
})(%1, %2, %3, %4, %5, %6, %7);
