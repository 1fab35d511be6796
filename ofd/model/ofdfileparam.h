#ifndef OFDFILEPARAM_H
#define OFDFILEPARAM_H

// The page boxes a page area may declare.
enum EN_OFD_AreaType {
    OFD_AreaType_PhysicalBox = 0,
    OFD_AreaType_ApplicationBox = 1,
    OFD_AreaType_ContentBox = 2,
    OFD_AreaType_BleedBox = 3,
};

// A content part describes either a page or a template page.
enum EN_OfdPageType {
    OfdPageType_Page = 0,
    OfdPageType_Template = 1,
};

// Where a resource part is declared in Document.xml.
enum EN_OfdResType {
    OfdResType_Public = 0,
    OfdResType_Document = 1,
    // A part a page names itself (its PageRes).
    OfdResType_Page = 2,
};

// Stacking slots of a page scene, 0 on top and 6 at the bottom. Page and
// template layers take 1 to 6 by their Type; 0 and parts of 1 and 3 belong to
// seals and annotations.
enum EN_GraphicsLayerIndex {
    GraphicsLayer_Seal = 0,
    GraphicsLayer_PageForeground = 1,
    GraphicsLayer_TemplateForeground = 2,
    GraphicsLayer_PageBody = 3,
    GraphicsLayer_TemplateBody = 4,
    GraphicsLayer_PageBackground = 5,
    GraphicsLayer_TemplateBackground = 6,
};

// The drawable elements of page content.
enum EN_OfdPageItemType {
    OfdPageItemType_None = 0,
    OfdPageItemType_Text = 1,
    OfdPageItemType_Path = 2,
    OfdPageItemType_Image = 3,
};

// Which colour of a draw parameter is meant.
enum EN_ColorType {
    ColorType_Fill = 0,
    ColorType_Stroke = 1,
};

#endif // OFDFILEPARAM_H
