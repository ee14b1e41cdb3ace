// WebEntryPoint where the web page is linked into the program.

#include "app/WebModule.h"

const WebEntry* WebEntryPoint(QString* /*error*/) {
    return &WebTable();
}
