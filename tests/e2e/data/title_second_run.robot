# A returning player: the title shows the ID at once, start leads home.
{"wait_text": "Player ID: "}
{"dump_tree": "{OUT}/title_second_tree.txt"}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait": 1}
{"dump_tree": "{OUT}/home_second_tree.txt"}
{"dump_save": "{OUT}/home_second_save.json"}
