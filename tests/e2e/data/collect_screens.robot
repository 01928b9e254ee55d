# Exchanges, achievements and the album after the first story was read (the test gave 30 fragments).
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}

# --- exchanges: the story ticket three times, then its limit
{"tap": {"handler": "OnExchangesButtonClicked"}}
{"wait_scene": "ExchangesScene"}
{"wait_popup": "TutorialHelp"}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Story Ticket"}
{"wait": 0.5}
{"screenshot": "{OUT}/exchange_list.png"}
{"tap": {"handler": "OnThumbButtonClicked"}}
{"wait_popup": "ExchangeBuy"}
{"wait": 0.5}
{"screenshot": "{OUT}/exchange_buy.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Exchanged"}
{"wait": 0.3}
{"screenshot": "{OUT}/exchange_done.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"handler": "OnThumbButtonClicked"}}
{"wait_popup": "ExchangeBuy"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Exchanged"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"handler": "OnThumbButtonClicked"}}
{"wait_popup": "ExchangeBuy"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Exchanged"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Left:"}
{"tap": {"handler": "OnThumbButtonClicked"}}
{"wait_popup": "ExchangeConfirmation"}
{"wait_text": "as often as you can"}
{"wait": 0.3}
{"screenshot": "{OUT}/exchange_limit.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"dump_tree": "{OUT}/exchange_tree.txt"}
{"tap": {"path": "TabStrip/1"}}
{"wait_text": "Star Letter Set"}
{"wait": 0.5}
{"screenshot": "{OUT}/exchange_weekly.png"}
{"dump_tree": "{OUT}/exchange_weekly_tree.txt"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene"}

# --- achievements: the first story's reward, once
{"tap": {"handler": "OnAchieveButtonClicked"}}
{"wait_scene": "AchieveScene"}
{"wait_popup": "TutorialHelp"}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Finish your first story"}
{"wait": 0.5}
{"screenshot": "{OUT}/achieve_list.png"}
{"tap": {"handler": "OnReceiveButtonClicked"}}
{"wait_popup": "AchieveGet"}
{"wait": 0.5}
{"screenshot": "{OUT}/achieve_get.png"}
{"tap": {"text_key": "common_buttonClose"}}
{"wait_no_popup": true}
{"wait": 0.3}
{"screenshot": "{OUT}/achieve_claimed.png"}
{"dump_tree": "{OUT}/achieve_tree.txt"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene"}
{"wait": 0.5}
{"dump_tree": "{OUT}/home_after_claim.txt"}
{"screenshot": "{OUT}/home_after_claim.png"}

# --- album: a gallery zoomed and paged, a replay, a track, an early unlock, a lock's way to the flowchart
{"tap": {"handler": "OnAlbumButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "AlbumScene", "timeout": 60}
{"wait": 1}
{"dump_tree": "{OUT}/album_first.txt"}
{"screenshot": "{OUT}/album_first.png"}
{"wait_popup": "TutorialHelp"}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Sora"}
{"wait": 0.5}
{"screenshot": "{OUT}/album_characters.png"}
{"tap": {"handler": "OpenAlbum"}}
{"wait_text": "The Harbor at Dawn"}
{"wait": 0.5}
{"screenshot": "{OUT}/album_scenarios.png"}
{"tap": {"path": "TabStrip/2"}}
{"tap": {"handler": "OnDetailButtonClicked"}}
{"wait_popup": "AlbumGallery"}
{"wait_text": "1/2"}
{"wait": 0.5}
{"screenshot": "{OUT}/album_gallery.png"}
{"wheel": {"path": "AlbumGalleryImage/Zoom", "steps": 2}}
{"pinch": {"path": "AlbumGalleryImage/Zoom", "spread": 400, "frames": 20}}
{"wait": 0.3}
{"dump_tree": "{OUT}/album_gallery_zoomed.txt"}
{"screenshot": "{OUT}/album_gallery_zoomed.png"}
{"drag": {"path": "PageScroll", "by": [-1000, 0], "frames": 12}}
{"wait_text": "2/2"}
{"wait": 1}
{"screenshot": "{OUT}/album_gallery_page2.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"path": "TabStrip/1"}}
{"wait": 0.5}
{"screenshot": "{OUT}/album_stills.png"}
{"tap": {"handler": "OnUnLockButtonClicked"}}
{"wait_popup": "CommonBuy"}
{"wait": 0.5}
{"screenshot": "{OUT}/album_early_unlock.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "is yours"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_popup": "AlbumUnlock"}
{"wait": 0.5}
{"screenshot": "{OUT}/album_unlocked.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"path": "TabStrip/3"}}
{"tap": {"handler": "OnPlayButtonClicked"}}
{"wait": 1}
{"slide": {"path": "0/MusicPanel/SeekSlider", "to": 0.5}}
{"wait": 0.5}
{"dump_tree": "{OUT}/album_music_tree.txt"}
{"screenshot": "{OUT}/album_music.png"}
{"tap": {"handler": "OnPlayButtonClicked"}}
{"tap": {"path": "TabStrip/0"}}
{"wait": 0.3}
{"dump_save": "{OUT}/album_before_replay.json"}
{"tap": {"handler": "OnDetailButtonClicked"}}
{"wait_text": "The first ferry of the day."}
{"wait": 1}
{"screenshot": "{OUT}/album_replay.png"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "The lighthouse, just as the sun came up."}
{"wait": 1}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Under the Same Stars"}
{"wait": 0.5}
{"dump_save": "{OUT}/album_after_replay.json"}
{"screenshot": "{OUT}/album_after_replay.png"}
{"tap": {"handler": "OnUnLockButtonClicked"}}
{"wait_popup": "AlbumLockDetail"}
{"wait": 0.5}
{"screenshot": "{OUT}/album_lock_detail.png"}
{"tap": {"text_key": "common_flowchart"}}
{"wait_scene": "FlowchartScene"}
{"wait_popup": "TutorialHelp"}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Two: The Hill"}
{"screenshot": "{OUT}/album_to_flowchart.png"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "AlbumScene"}
