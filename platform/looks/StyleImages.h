// Images a style paints with, read by the one reader they need, so that
// making or painting a window loads no image-format plugin. Inside the
// platform layer only.
#pragma once

// Puts the program's PNG reader in front of the toolkit's guessing; once
// for the process, before the first window is made.
void UseOwnPngReader();
