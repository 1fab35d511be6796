#ifndef APPRESOURCES_H
#define APPRESOURCES_H

// The program's Qt resources (":/res/...") live in a static library; this
// makes sure they are linked in and registered before the first lookup.
class AppResources
{
public:
    static void Init();
};

#endif // APPRESOURCES_H
