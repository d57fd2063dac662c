// Built only by the layering check, with the game library's include paths and
// flags. It must fail to compile: the engine keeps SDL's headers to itself, so
// whatever the game needs of SDL goes through an engine interface.
#include <SDL.h>

int main() { return SDL_Init(0); }
