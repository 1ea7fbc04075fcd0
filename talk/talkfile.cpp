// Registering the talk file's keywords and loading a conversation file.
#include "talk/talkfile.h"

#include "deffile/formats.h"

void RegisterTalkKeywords(TextList& list) { RegisterBlockKinds(list, kTalkBlockKinds); }

void LoadTalkFile(DefTree& tree, const std::string& name, FileOrigin origin) {
  TextList kinds;
  RegisterTalkKeywords(kinds);
  LoadDefFile(tree, kinds, name, origin);
}
