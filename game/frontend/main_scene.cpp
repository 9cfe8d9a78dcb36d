#include "game/frontend/main_scene.h"

#include "game/frontend/links.h"
#include "game/shell/helpers.h"
#include "game/shell/routes.h"

namespace tandrimo {

using namespace tdm;

bool MainScene::setUp() {
    audio().stopAllEffects();
    audio().playBackgroundMusic("sounds/backgruondmusic.mp3", true);

    auto* bg = add(sprite("main/bg.png"));
    bg->setPosition(bg->contentSize().width / 2, bg->contentSize().height / 2);

    name = add(sprite("main/name.png").at(0.417383f * w, 0.778877f * h).rotation(-7));
    auto swing = rotateBy(1, 14);
    name->runAction(forever(seq(swing, reverse(swing))));

    play = add(sprite("main/play.png").at(0.220833f * w, 0.180168f * h));
    play->runAction(pulse(0.8f, 1.0f, 1));

    rate = add(sprite("main/RateUs.png").at(0.1375f * w, 0.070703f * h));
    moreGames = add(sprite("main/morefun.png").at(0.309375f * w, 0.070703f * h));

    CreatePrivacyPolicyButton();
    return true;
}

void MainScene::CreatePrivacyPolicyButton() {
    auto item =
        MenuItemSprite::create("main/velmora.png", "main/velmora.png", "",
                               [this](MenuItem* sender) { OnPrivacyPolicyButtonClicked(sender); });
    item->setPosition(0.92f * w, 0.05f * h);
    item->setTag(4);
    privacy = item.get();
    // At (0, 0) the menu's space is the layer's, so the item's position reads as the layer's.
    auto menu = Menu::create({item});
    menu->setPosition(0, 0);
    addChild(menu, 0);
}

void MainScene::OnPrivacyPolicyButtonClicked(MenuItem* sender) {
    int tag = sender ? sender->tag() : kNoTag;
    if (tag < 1 || tag > static_cast<int>(links::kPrivacyPages.size())) return;
    openURL(links::kPrivacyPages[static_cast<size_t>(tag - 1)]);
}

void MainScene::openURL(const char* address) {
    host::openURL(address);
}

void MainScene::onTouchesBegan(TouchSet touches) {
    Vec2 p = touchPoint(touches);
    // Each button is tested on its own: a touch on more than one answers for each.
    if (play->boundingBox().containsPoint(p)) {
        // Selection's set-up silences this scene's effects: the click comes after it.
        routes::mainToSelection();
        audio().playEffect("sounds/click.mp3", false);
    }
    if (rate->boundingBox().containsPoint(p)) {
        openURL(links::kStorePage);
        // Meant: the click twice over, and "Sounds/" with a capital, as the design has it.
        audio().playEffect("Sounds/click.mp3", false);
        audio().playEffect("Sounds/click.mp3", false);
    }
    if (moreGames->boundingBox().containsPoint(p)) {
        openURL(links::kDeveloperPage);
        audio().playEffect("Sounds/click.mp3", false);
    }
}

}  // namespace tandrimo
