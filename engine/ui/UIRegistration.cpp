#include "engine/ui/UIRegistration.h"

#include "engine/content/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIToggle.h"
#include "engine/ui/WorldLabel.h"

namespace Engine
{
void RegisterUITypes()
{
    TypeOf<Canvas>();
    TypeOf<UIRect>();
    TypeOf<UIImage>();
    TypeOf<StyledText>();
    TypeOf<UIText>();
    TypeOf<UIInteractable>();
    TypeOf<UIButton>();
    TypeOf<UIToggle>();
    TypeOf<UIDropdown>();
    TypeOf<WorldLabel>();
    TypeOf<Sprite>();
}

void RegisterUILoaders()
{
    Resources::RegisterLoader(".png",
                              [](const std::string& file, const std::string& path) -> std::shared_ptr<Asset>
                              {
                                  std::shared_ptr<Sprite> sprite = Sprite::FromFile(file);
                                  sprite->SetAssetPath(path);
                                  return sprite;
                              });
}
} // namespace Engine
