#pragma once

// Starts the publisher's program "plumerac.exe" from the current directory, with no arguments
// and that directory as its working directory, and does not wait for it. A missing file, a
// file that is not executable or a start that fails changes nothing and reports nothing.
void lancePlumerac();
