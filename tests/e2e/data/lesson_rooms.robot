# A new player's first visit: the rooms' download, the help, both ways between rooms, pickups with
# their prizes and closeness, the lock popup of a level-up, a full gauge, a fever to its end, a few
# pickups afterwards, and home.
{"wait_popup": "Agreement"}
{"tap": {"text_key": "agreementPopup_buttonAgree"}}
{"wait_popup": "StartConfirm"}
{"tap": {"text_key": "startConfirmPopup_buttonNew"}}
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_alert": true, "timeout": 20, "optional": true}
{"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_popup": "TutorialHelp", "timeout": 10}
{"tap": {"handler": "OnNextButtonCliked"}}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"handler": "OnLessonButtonClicked"}}
# The rooms' pictures are a download group of their own.
{"wait_alert": true, "timeout": 20}
{"tap": {"text_key": "common_yes"}}
{"wait_scene": "LessonScene", "timeout": 60}
{"wait_popup": "TutorialHelpLesson", "timeout": 10}
{"screenshot": "{OUT}/lesson_help.png"}
{"tap": {"handler": "OnNextButtonCliked"}}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_no_popup": true}
{"wait_text": "Sora's Attic"}
{"wait": 1.5}
{"screenshot": "{OUT}/lesson_room_attic.png"}
{"wait_requests": true}
{"dump_save": "{OUT}/lesson_first_save.json"}
{"tap": {"handler": "OnNextButtonClicked"}}
{"wait_text": "Yuzuki's Observatory"}
{"wait": 1.5}
{"screenshot": "{OUT}/lesson_room_dome.png"}
{"tap": {"handler": "OnPrevButtonClicked"}}
{"wait_text": "Sora's Attic"}
{"tap": {"handler": "OnPrevButtonClicked"}}
{"wait_text": "Chiyo's Cafe"}
{"tap": {"handler": "OnNextButtonClicked"}}
{"wait_text": "Sora's Attic"}
{"wait": 0.3}
# A pickup takes at most 2.8 s of game time (where the items lie is random): the walk, at most the
# stage's diagonal at 1000 px/s, and the 0.6 s reaction. The waits after taps allow for that.
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 1.1}
{"screenshot": "{OUT}/lesson_pickup.png"}
{"wait": 1.8}
{"wait_requests": true}
{"dump_tree": "{OUT}/lesson_pickup_tree.txt"}
{"tap": {"handler": "OnGabageTapped"}}
{"tap": {"handler": "OnGabageTapped"}}
{"tap": {"handler": "OnGabageTapped"}}
# Four pickups give at least 20 points: level 2, whose next level waits for the story.
{"wait_popup": "LessonFriendlyLock", "timeout": 10}
{"wait": 0.5}
{"screenshot": "{OUT}/lesson_level_lock.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_no_popup": true}
{"tap": {"handler": "OnGabageTapped"}}
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 5.8}
{"wait_requests": true}
{"dump_tree": "{OUT}/lesson_full_tree.txt"}
{"screenshot": "{OUT}/lesson_gauge_full.png"}
{"tap": {"handler": "OnFeverButtonClicked"}}
{"wait": 1.5}
{"screenshot": "{OUT}/lesson_fever.png"}
{"wait_requests": true}
{"dump_save": "{OUT}/lesson_fever_save.json"}
{"wait_text": "Thanks! The attic", "timeout": 40}
{"wait": 0.5}
{"screenshot": "{OUT}/lesson_fever_end.png"}
{"wait_requests": true}
{"dump_tree": "{OUT}/lesson_fever_end_tree.txt"}
{"tap": {"handler": "OnGabageTapped"}}
{"tap": {"handler": "OnGabageTapped"}}
{"tap": {"handler": "OnGabageTapped"}}
{"wait": 8.6}
{"wait_requests": true}
{"dump_save": "{OUT}/lesson_rooms_save.json"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
