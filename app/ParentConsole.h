#pragma once
// Where --help and --version write to. A GUI program on Windows starts
// without a console: unless the user redirected them, its stdout and stderr
// lead nowhere, and both options would print nothing in cmd.exe or
// PowerShell. Elsewhere the streams are the terminal's already.

// Makes stdout and stderr that lead nowhere write to the console of the
// program that started this one, when it has one (Windows only; nothing to
// do on other systems). Streams redirected to a file or a pipe keep their way.
void UseParentConsole();
