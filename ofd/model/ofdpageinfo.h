#ifndef OFDPAGEINFO_H
#define OFDPAGEINFO_H

#include "ofd/model/ofdfileparam.h"

#include <QString>

// One page or template page as Document.xml describes it.
class OfdPageInfo
{
public:
    // Layer types that decide a layer's stacking slot; Body is the default.
    static const QString PageLayer_Body;
    static const QString PageLayer_Foreground;
    static const QString PageLayer_Background;

    // The stacking slot (EN_GraphicsLayerIndex) of a layer of that Type on a
    // page or a template page. Types are compared exactly; any Type other
    // than Foreground and Background stacks like Body.
    static int GetGraphicsLayerIndex(EN_OfdPageType pageType, const QString& layerType);

    EN_OfdPageType pageType = OfdPageType_Page;
    // Position among the document's Page elements (0 for template pages).
    int pageIndex = 0;
    // The "ID" text as written (a template page: its ID in decimal).
    QString pageId;
    // Package path of the content part.
    QString contentPath;
};

#endif // OFDPAGEINFO_H
