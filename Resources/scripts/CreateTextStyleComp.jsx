// A text module's starting composition: one box text on white. %1 is the composition's name, %2 the hint (also
// the text); both are string literals.
(function (compName, hint) {
    var comp = app.project.items.addComp(compName, 500, 500, 1, 5, 30);
    comp.bgColor = [1, 1, 1];
    var text = comp.layers.addBoxText([400, 400], hint);
    var source = text.property("ADBE Text Properties").property("ADBE Text Document");
    var document = source.value;
    document.fontSize = 40;
    document.fillColor = [0, 0, 0];
    source.setValue(document);
    comp.openInViewer();
    return "OK";
})(%1, %2);
