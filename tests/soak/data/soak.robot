# A long session through every screen, against a server that fails a share of its answers: the
# robot answers each failure's alert as the game offers (retry, OK, back to the title) and tries an
# action again when its answer was refused. It ends on home, with the save and the rubies dumped.
{"answer_alerts": true}
{"wait_popup": "Agreement", "timeout": 60}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"retry": 4, "steps": [{"wait_text": "Player ID: "}, {"tap": {"handler": "OnStartButtonClicked"}}, {"wait_alert": true, "timeout": 20, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "MypageScene", "timeout": 60}]}
{"wait_popup": "TutorialHelp", "timeout": 20}
{"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait": 40}
{"screenshot": "{OUT}/soak_home.png"}

# --- settings: the music's volume, then closed
{"tap": {"handler": "OnSettingButtonClicked"}}
{"wait_popup": "SettingMypage"}
{"wait": 1}
{"slide": {"handler": "OnChangeBgmSlider", "to": 0.3}}
{"wait": 2}
{"screenshot": "{OUT}/soak_settings.png"}
{"dump_tree": "{OUT}/soak_settings_tree.txt"}
{"tap": {"handler": "OnChangeTabButtonClicked:3"}}
{"wait": 0.5}
{"slide": {"handler": "OnChangeTextSpeedSlider", "to": 0.8}}
{"wait": 0.5}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}

# --- the story: its download, pages, a choice, the end report, and home from "StoryFinish"
# A download cut short sends the player back to the title: the block starts again from home.
{"retry": 3, "steps": [{"tap": {"handler": "OnScenarioButtonClicked"}}, {"wait_alert": true, "timeout": 20, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "ScenarioScene", "timeout": 60}, {"wait_text": "The first ferry of the day.", "timeout": 10}], "between": [{"wait_text": "Player ID: ", "timeout": 30}, {"tap": {"handler": "OnStartButtonClicked"}}, {"wait_alert": true, "timeout": 10, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "MypageScene", "timeout": 60}, {"wait_no_popup": true}]}
{"wait": 3}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Wave to the ferry"}
{"wait": 2}
{"screenshot": "{OUT}/soak_choice.png"}
{"tap": {"text": "Wave to the ferry"}}
{"wait_text": "She waved back from the deck."}
{"wait": 3}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "The lighthouse, just as the sun came up."}
{"wait": 3}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "StoryFinish", "timeout": 60}
{"wait": 1}
{"screenshot": "{OUT}/soak_story_finish.png"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}
{"wait": 30}

# --- the flowchart and back
{"tap": {"handler": "OnFlowChartButtonClicked"}}
{"wait_scene": "FlowchartScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true}
{"wait_no_popup": true}
{"wait_text": "Two: The Hill"}
{"wait": 5}
{"screenshot": "{OUT}/soak_flowchart.png"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}

# --- lesson rooms: their download, the help, a room each way, pickups, and home
{"retry": 3, "steps": [{"tap": {"handler": "OnLessonButtonClicked"}}, {"wait_alert": true, "timeout": 20, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "LessonScene", "timeout": 60}, {"wait_popup": "TutorialHelpLesson", "timeout": 10}], "between": [{"wait_text": "Player ID: ", "timeout": 30}, {"tap": {"handler": "OnStartButtonClicked"}}, {"wait_alert": true, "timeout": 10, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "MypageScene", "timeout": 60}, {"wait_no_popup": true}]}
{"tap": {"handler": "OnNextButtonCliked"}}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Sora's Attic"}
{"wait": 2}
{"tap": {"handler": "OnNextButtonClicked"}}
{"wait_text": "Yuzuki's Observatory"}
{"wait": 1}
{"tap": {"handler": "OnPrevButtonClicked"}}
{"wait_text": "Sora's Attic"}
{"wait": 0.5}
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 2}
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 2}
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 2}
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 1}
{"screenshot": "{OUT}/soak_lesson_pickups.png"}
{"wait_popup": "LessonFriendlyLock", "timeout": 5, "optional": true}
{"tap": {"handler": "OnCloseButtonCliked"}, "timeout": 2, "optional": true}
{"wait_no_popup": true}
{"wait": 40}
{"dump_save": "{OUT}/soak_lesson_save.json"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}
{"wait": 3}
{"dump_tree": "{OUT}/soak_home_after_lesson.txt"}

# --- errands: the help, a free slot, a place, its start, the running errand
{"tap": {"handler": "OnErrandButtonClicked"}}
{"wait_popup": "ErrandList"}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_text": "Ready to go out"}
{"wait": 1}
{"tap": {"text_key": "errandSlot_free"}}
{"wait_text": "Harbor Market"}
{"wait": 1}
{"tap": {"text": "Harbor Market"}}
{"wait_popup": "ErrandDetail"}
{"wait": 1}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_popup": "Errand"}
{"wait_text": "Out on an Errand"}
{"wait": 5}
{"screenshot": "{OUT}/soak_errand.png"}
{"tap": {"handler": "OnOKButtonClicked"}}
{"wait_no_popup": true}
{"wait": 5}

# --- the shop: a ruby pouch through the store's sheet
{"tap": {"handler": "OnShopButtonClickedRubies"}}
{"wait_popup": "Shop"}
{"wait_text": "¥120"}
{"wait": 1}
{"tap": {"handler": "OnBuyButtonClicked"}}
{"wait_text": "Ruby Pouch (60)"}
{"wait": 0.5}
{"tap": {"handler": "OnStoreBuyClicked"}}
{"wait_alert": true, "timeout": 60}
{"wait_text": "Ruby Pouch (60) has been added."}
{"screenshot": "{OUT}/soak_purchase.png"}
{"tap": {"handler": "OnButtonClicked"}}
{"wait": 1}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"wait": 5}

# --- exchanges: the story ticket for the story's fragments
{"tap": {"handler": "OnExchangesButtonClicked"}}
{"wait_scene": "ExchangesScene", "timeout": 60}
{"wait_popup": "TutorialHelp"}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Story Ticket"}
{"wait": 2}
{"tap": {"handler": "OnThumbButtonClicked"}}
{"wait_popup": "ExchangeBuy"}
{"wait": 0.5}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Exchanged"}
{"wait": 0.5}
{"screenshot": "{OUT}/soak_exchanged.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_no_popup": true}
{"wait": 3}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}

# --- the album: its download, a gallery, an early unlock for rubies
# A refusal that sends the player back to the title (maintenance) is met here, and may be a download
# cut short: the block starts again from home.
{"retry": 3, "steps": [{"tap": {"handler": "OnAlbumButtonClicked"}}, {"wait_alert": true, "timeout": 20, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "AlbumScene", "timeout": 60}, {"wait_popup": "TutorialHelp", "timeout": 10, "optional": true}, {"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true}, {"wait_no_popup": true}, {"wait_text": "Sora", "timeout": 10}], "between": [{"wait_text": "Player ID: ", "timeout": 30}, {"tap": {"handler": "OnStartButtonClicked"}}, {"wait_alert": true, "timeout": 10, "optional": true}, {"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}, {"wait_scene": "MypageScene", "timeout": 60}, {"wait_no_popup": true}]}
{"wait": 1}
{"tap": {"handler": "OpenAlbum"}}
{"wait_text": "The Harbor at Dawn"}
{"wait": 1}
{"tap": {"path": "TabStrip/2"}}
{"tap": {"handler": "OnDetailButtonClicked"}}
{"wait_popup": "AlbumGallery"}
{"wait": 2}
{"screenshot": "{OUT}/soak_gallery.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_text": "2/2"}
{"wait": 1}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"path": "TabStrip/1"}}
{"wait": 0.5}
{"tap": {"handler": "OnUnLockButtonClicked"}}
{"wait_popup": "CommonBuy"}
{"wait": 0.5}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "is yours"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_popup": "AlbumUnlock"}
{"wait": 1}
{"screenshot": "{OUT}/soak_album_unlocked.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"wait": 3}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_text": "Sora"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}

# --- achievements: the first story's reward, claimed
{"tap": {"handler": "OnAchieveButtonClicked"}}
{"wait_scene": "AchieveScene", "timeout": 60}
{"wait_popup": "TutorialHelp"}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Finish your first story"}
{"wait": 1}
# A refused claim is told, and claimed again.
{"retry": 3, "steps": [{"tap": {"handler": "OnReceiveButtonClicked"}}, {"wait_popup": "AchieveGet", "timeout": 10}]}
{"wait": 1}
{"screenshot": "{OUT}/soak_achieve_get.png"}
{"tap": {"text_key": "common_buttonClose"}}
{"wait_no_popup": true}
{"wait": 2}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}

# --- home at rest, still answering: the settings open and close
{"wait_no_popup": true}
{"wait": 40}
{"no_alert": true, "timeout": 2}
{"tap": {"handler": "OnSettingButtonClicked"}}
{"wait_popup": "SettingMypage"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"wait": 1}
{"dump_tree": "{OUT}/soak_home_tree.txt"}
{"screenshot": "{OUT}/soak_home_end.png"}
{"dump_save": "{OUT}/soak_save.json"}
