// A filter module's starting composition: the identity look-up picture under an adjustment layer that carries
// the look-up effect. %1 is the picture's path, %2 the composition's name, %3 the hint; all three are string
// literals.
(function (picturePath, compName, hint) {
    var picture = app.project.importFile(new ImportOptions(new File(picturePath)));
    var comp = app.project.items.addComp(compName, picture.width, picture.height, 1, 1, 30);
    comp.bgColor = [0, 0, 0];
    var pictureLayer = comp.layers.add(picture);
    pictureLayer.property("ADBE Marker").setValueAtTime(0, new MarkerValue(hint));
    var adjustment = comp.layers.addSolid([1, 1, 1], compName, picture.width, picture.height, 1);
    adjustment.adjustmentLayer = true;
    pictureLayer.enabled = false;
    pictureLayer.moveToEnd();
    var effect = adjustment.property("ADBE Effect Parade").addProperty("JX_Look_Up_Image");
    effect.property("JX_Look_Up_Image-0002").setValue(2);
    comp.openInViewer();
    return "OK";
})(%1, %2, %3);
