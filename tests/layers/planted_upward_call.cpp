// A call from the state layer up to the plugin's, which its link check must
// refuse: the function is defined by the plugin's exports only.
void ResetPluginRecords();

void PlantedUpwardCall() { ResetPluginRecords(); }
