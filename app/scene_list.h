// Makes every scene class reachable by name (for --start and the tools).
#pragma once

void registerGameScenes();
