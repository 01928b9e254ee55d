# A ticketed story with a mission, left midway by the menu's home entry and opened again: it goes on
# after the last page read with the same background, character, music and backlog. Its end leads
# through "StoryFinish" to the story before the route choice, whose first end shows the route help.
{"wait_text": "Player ID: "}
{"tap": {"handler": "OnStartButtonClicked"}}
{"wait_scene": "MypageScene", "timeout": 60}
{"wait_text": "Two: The Music Room"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_popup": "SkillMission"}
{"wait": 0.3}
{"screenshot": "{OUT}/story_skill_mission.png"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "Page one"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Page two"}
{"wait": 0.5}
{"screenshot": "{OUT}/story_before_leaving.png"}
{"dump_save": "{OUT}/story_left_save.json"}
{"tap": {"handler": "OnMenuButtonClicked"}}
{"tap": {"handler": "OnSelectMenuHome"}}
{"wait_scene": "MypageScene"}
{"tap": {"handler": "OnScenarioButtonClicked"}}
{"wait_popup": "SkillMission"}
{"tap": {"handler": "OnOKButtonCliked"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "Page three"}
{"wait": 0.5}
{"screenshot": "{OUT}/story_resumed.png"}
{"dump_tree": "{OUT}/story_resumed_tree.txt"}
{"dump_save": "{OUT}/story_resumed_save.json"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_text": "Page four"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "StoryFinish"}
{"tap": {"text_key": "storyFinishPopup_buttonPositive"}}
{"wait_scene": "ScenarioScene"}
{"wait_text": "The festival is tomorrow"}
{"tap": {"handler": "OnNextPageButtonClicked"}}
{"wait_popup": "TutorialHelp"}
{"screenshot": "{OUT}/story_route_help.png"}
{"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true}
{"tap": {"handler": "OnOkButtonCliked"}}
{"wait_popup": "StoryFinish"}
{"wait_text": "Two: The Festival Eve"}
{"tap": {"text_key": "common_home"}}
{"wait_scene": "MypageScene"}
{"wait_text": "Two: The Last Train"}
{"dump_save": "{OUT}/story_resume_end_save.json"}
