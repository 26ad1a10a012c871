/*
 * Defines the shared plugin state once; static storage zeroes g_plugin, so its window handles
 * start null.
 */
#include "state/plugin_state.h"

#include "host/host_api.h"

PluginState g_plugin;
GlobalSettings g_settings;
StyleMetrics g_style;
IconSet g_icons;
unsigned g_styleReads = 0;

const UINT kHostMessages[4] = {HOST_RECONFIGURE, HOST_BROADCAST, HOST_DESKTOP_DROP, 0};
const char kControllerClassName[] = "QuilletController";
const char kIconClassName[] = "Quillet";
