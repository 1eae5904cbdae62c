/* The version of moritelda.exe and keywatch.exe, for their version resources
   and the release archives' names. Only #define lines, so that resource
   scripts can include it and scripts can read it. */

#ifndef MORITELDA_VERSION_H
#define MORITELDA_VERSION_H

#define MORITELDA_VERSION_NUMBERS 1,5,0,30
#define MORITELDA_VERSION_TEXT    "1.5.0.30"

#endif
