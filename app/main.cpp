#include "ApplicationClass.h"

int main(int argc, char **argv)
{
    // The arguments reach the toolkit only, for its standard options.
    return theApplication.Run(argc, argv);
}
