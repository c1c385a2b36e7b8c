// A template export without the main window, for the stand-alone host: the plug-in must have been started
// (EntryPointFunc) over a host whose active item is the composition to export.
#pragma once

extern "C" {
// kind: "normal", "dynamic", "filter", "sticker" or "camera"; folder: an existing folder, its name in the file
// system's encoding. Both documents are written
// (format 2), with the default export and render options whatever the designer stored. 0 on success; 1 for an unknown
// kind, 2 when the composition could not be loaded, 3 when the export failed (a document that does not parse fails it,
// and so does any exception, which is caught). Reasons are logged and kept for ZudezodaExportError. No dialog is shown.
__attribute__((visibility("default"))) int ZudezodaExportTemplate(const char* kind, const char* folder);
// An editing-API module package of the module type (1 to 8 or 66) into folder, with the results of
// ZudezodaExportTemplate; 1 for a module type the editing API does not have.
__attribute__((visibility("default"))) int ZudezodaExportModule(int moduleType, const char* folder);
// Why the last export failed, in one line; empty after a success.
__attribute__((visibility("default"))) const char* ZudezodaExportError();
// For a tool that is being stopped, from any thread: removes the scratch folder of the export in progress
// (once a move into the export folder under way has ended), and no export writes its folder from then on. Never
// allocates. 0 when no scratch folder is left, 1 when one stays.
__attribute__((visibility("default"))) int ZudezodaStopExport();
}
