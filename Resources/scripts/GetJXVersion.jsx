// The host application's version, as text.
(function () {
    return String(app.version);
})();
