#pragma once

// Starts the publisher's program "plumerac.exe" from the current directory, with no arguments
// and that directory as its working directory, and does not wait for it. False when there is
// no such program there or it could not be started: nothing else happens then.
bool lancePlumerac();
