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
};

#endif // OFDFILEPARAM_H
