# Back after half an hour: the garbage that built up meanwhile, the resting gauge bought back with
# rubies, and a second fever to its end.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}
{"tap": {"handler": "OnLessonButtonClicked"}}
{"wait_scene": "LessonScene", "timeout": 60}
{"wait_text": "Sora's Attic"}
{"wait": 1.5}
{"wait_requests": true}
{"dump_save": "{OUT}/lesson_return_save.json"}
{"dump_tree": "{OUT}/lesson_return_tree.txt"}
{"screenshot": "{OUT}/lesson_return.png"}
{"tap": {"handler": "OnFeverButtonClicked"}}
{"wait_popup": "CommonBuy"}
{"wait": 0.4}
{"screenshot": "{OUT}/lesson_recast_buy.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_text": "Bought for 50 rubies."}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_no_popup": true}
{"wait": 0.5}
{"tap": {"handler": "OnFeverButtonClicked"}}
{"wait": 1}
{"wait_requests": true}
{"dump_tree": "{OUT}/lesson_second_fever_tree.txt"}
{"wait_text": "Thanks! The attic", "timeout": 40}
{"wait": 5.5}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
