// A text-bubble module's starting composition: a box text over the bubble picture. %1 is the picture's path, %2
// the composition's name, %3 the hint (also the text); all three are string literals.
(function (picturePath, compName, hint) {
    var comp = app.project.items.addComp(compName, 340, 340, 1, 5, 10);
    comp.bgColor = [0, 0, 0];
    var picture = app.project.importFile(new ImportOptions(new File(picturePath)));
    var background = comp.layers.add(picture);
    background.name = "Background";
    var text = comp.layers.addBoxText([260, 136], hint);
    text.property("ADBE Transform Group").property("ADBE Position").setValue([168, 213, 0]);
    var source = text.property("ADBE Text Properties").property("ADBE Text Document");
    var document = source.value;
    document.fontSize = 20;
    document.fillColor = [0, 0, 0];
    source.setValue(document);
    background.moveToEnd();
    comp.openInViewer();
    return "OK";
})(%1, %2, %3);
