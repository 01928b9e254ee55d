# The resting gauge restarted by an advertisement watched to its end; after one more fever, an
# advertisement closed early pays nothing and the game's clock runs again.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_no_popup": true}
{"tap": {"handler": "OnLessonButtonClicked"}}
{"wait_scene": "LessonScene", "timeout": 60}
{"wait_text": "Sora's Attic"}
{"wait": 1}
{"tap": {"handler": "OnMovieButtonClicked"}, "timeout": 10}
{"wait_text": "Reward in"}
{"screenshot": "{OUT}/lesson_ad.png"}
{"wait_text": "Reward earned!", "timeout": 10}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait": 1}
{"wait_requests": true}
{"dump_tree": "{OUT}/lesson_ad_reward_tree.txt"}
{"tap": {"handler": "OnFeverButtonClicked"}}
{"wait_text": "Thanks! The attic", "timeout": 40}
{"wait": 5.5}
{"tap": {"handler": "OnMovieButtonClicked"}, "timeout": 10}
{"wait_text": "Reward in"}
{"screenshot": "{OUT}/lesson_ad_early.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"wait_requests": true}
{"dump_save": "{OUT}/lesson_ad_closed_save.json"}
{"tap": {"handler": "OnGabageTapped"}}
# At most 2.8 s for a pickup: the walk across the stage at 1000 px/s and the 0.6 s reaction.
{"wait": 2.9}
{"wait_requests": true}
{"dump_save": "{OUT}/lesson_ad_after_save.json"}
{"dump_tree": "{OUT}/lesson_ad_after_tree.txt"}
{"tap": {"handler": "OnBackButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
