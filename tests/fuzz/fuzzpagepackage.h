#ifndef FUZZPAGEPACKAGE_H
#define FUZZPAGEPACKAGE_H

#include <QByteArray>

class OfdPageScene;

// What the page harnesses share: the application they run in (off-screen,
// quiet) and the package one input becomes.
namespace FuzzPagePackage {

// Makes the application (never destroyed: the platform's screens stay
// reachable for the leak check, and nothing of Qt is torn down under the
// fuzzer's exit) and the fixed files of every package.
void Initialise(int* argc, char*** argv);

// The package of one input: the input up to its first NUL byte is the
// page's Content.xml, the rest the document's resource part "Res.xml";
// beside them an embedded font, a PNG and a JPEG the resources may name
// ("font.ttf", "image.png", "image.jpg"), on a page of 100 mm square.
QByteArray Make(const QByteArray& input);

// Opens a package and builds the scene of its first page; false when the
// package does not open or has no page.
bool BuildFirstPage(const QByteArray& package, OfdPageScene& scene);

} // namespace FuzzPagePackage

#endif // FUZZPAGEPACKAGE_H
