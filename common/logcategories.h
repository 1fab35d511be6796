#ifndef LOGCATEGORIES_H
#define LOGCATEGORIES_H

#include <QLoggingCategory>

// Diagnostics go to these categories, one per layer. Debug and info lines
// are off unless QT_LOGGING_RULES turns them on (for example
// QT_LOGGING_RULES="tavro.render.debug=true"); warnings and above are on.
// A fault of the document is warned once per document, not once per object.
Q_DECLARE_LOGGING_CATEGORY(lcCommon)    // tavro.common
Q_DECLARE_LOGGING_CATEGORY(lcModel)     // tavro.model
Q_DECLARE_LOGGING_CATEGORY(lcRender)    // tavro.render
Q_DECLARE_LOGGING_CATEGORY(lcWriter)    // tavro.writer
Q_DECLARE_LOGGING_CATEGORY(lcSign)      // tavro.sign
Q_DECLARE_LOGGING_CATEGORY(lcAnnot)     // tavro.annot
Q_DECLARE_LOGGING_CATEGORY(lcOrganiser) // tavro.organiser
Q_DECLARE_LOGGING_CATEGORY(lcPdf)       // tavro.pdf
Q_DECLARE_LOGGING_CATEGORY(lcOcr)       // tavro.ocr
Q_DECLARE_LOGGING_CATEGORY(lcView)      // tavro.view
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // tavro.app

#endif // LOGCATEGORIES_H
