# The demonstration scene: popups with data and a stack, an alert, a scene change.
{"wait_scene": "DemoScene"}
{"wait_text": "Visit 1"}
{"screenshot": "shots/demo_home.png"}
{"tap": {"text_key": "demo_openPopup"}}
{"wait_popup": "DemoPopup"}
{"wait_text": "SendParamData"}
{"tap": {"handler": "OnMoreButtonClicked"}}
{"wait_popup": "DemoSmallPopup"}
{"screenshot": "shots/demo_two_popups.png"}
{"tap": {"handler": "OnCloseButtonCliked"}}
{"tap": {"text_key": "common_yes"}, "timeout": 5}
{"wait_no_popup": true}
{"wait_text": "Popup answered: Yes"}
{"tap": {"text": "Show an Alert"}}
{"wait_alert": true}
{"wait": 0.1}
{"screenshot": "shots/demo_alert.png"}
{"tap": {"text_key": "common_yes"}}
{"wait_text": "Alert answered: tag 7, button 1"}
{"wait_popup": "HelpPages", "timeout": 0.5, "optional": true}
{"tap": {"path": "Buttons/ChangeSceneButton"}}
{"wait_scene": "DemoScene"}
{"wait_text": "Visit 2"}
{"screenshot": "shots/demo_visit2.png"}
{"dump_tree": "demo_tree.txt"}
{"dump_save": "demo_save.json"}
