#pragma once

// Starts the publisher's program "plumerac.exe" from the current directory, with no arguments
// and that directory as its working directory, and does not wait for it. A file that is not
// itself executable goes to the desktop's opener for its type. A missing file or a start that
// fails changes nothing and reports nothing.
void lancePlumerac();
