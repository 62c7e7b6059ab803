#include "show/ZoomScene.h"

// Groups and chat channels the zoom scene greets, one every 4 pattern rows.
const char greetings[greetingCount][32] = {
    "Quartz Hibou",       "Les Bretzels Fous", "Pixelgivre",      "#fondue-tech",     "Krapotte Crew",
    "Nordlumen",          "Sorbet Sonique",    "Chaussette Team", "#biscuit-de-noel", "Mandarine Nocturne",
    "Flocon Brigade",     "Tuba Polaire",      "Gaufrette Labs",  "#sapin-en-kit",    "Zinzolin",
    "Les Marrons Chauds", "Pingouin Turbo",    "Verglas Studio",  "Bonnet Rouge Inc",
};
