/*
 * Hands the program's arguments to AppMain and returns its exit code.
 */
#include "app/appmain.h"

int main(int argc, char** argv)
{
    return AppMain(argc, argv);
}
