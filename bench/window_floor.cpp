// The floor of the window benchmark: the least an SDL window can do for a key, one fill of
// its whole 736x416 surface sent to the display, with nothing of the game.
#include <SDL.h>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("VORLANE floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 736, 416, 0);
  if (window == nullptr) return 1;
  Uint32 colour = 0;
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT) break;
    if (event.type != SDL_KEYDOWN && event.type != SDL_WINDOWEVENT) continue;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    colour ^= 0x0000AAu;
    SDL_FillRect(surface, nullptr, colour);
    SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
