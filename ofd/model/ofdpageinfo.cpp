/*
 * Maps a layer's Type text to the stacking slot it takes on a page or on a template page.
 */
#include "ofd/model/ofdpageinfo.h"

const QString OfdPageInfo::PageLayer_Body = QStringLiteral("Body");
const QString OfdPageInfo::PageLayer_Foreground = QStringLiteral("Foreground");
const QString OfdPageInfo::PageLayer_Background = QStringLiteral("Background");

int OfdPageInfo::GetGraphicsLayerIndex(EN_OfdPageType pageType, const QString& layerType)
{
    const bool foreground = layerType == PageLayer_Foreground;
    const bool background = layerType == PageLayer_Background;
    // Example: a template page layer typed Background takes GraphicsLayer_TemplateBackground,
    // while one typed background takes the template body slot.
    switch (pageType) {
    case OfdPageType_Page:
        return foreground ? GraphicsLayer_PageForeground
                          : (background ? GraphicsLayer_PageBackground : GraphicsLayer_PageBody);
    case OfdPageType_Template:
        return foreground ? GraphicsLayer_TemplateForeground
                          : (background ? GraphicsLayer_TemplateBackground
                                        : GraphicsLayer_TemplateBody);
    }
    // Reached only for a page type outside both cases.
    return GraphicsLayer_PageBody;
}
